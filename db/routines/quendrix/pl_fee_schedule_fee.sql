-- after: 0002_users_and_roles
-- ---- Fee schedules ----
-- The fee of the bracket an amount falls in (Min. and Max. both included; a bracket without
-- Max. is open above; where brackets meet, the higher one wins); 0 outside every bracket.
CREATE OR REPLACE FUNCTION quendrix.pl_fee_schedule_fee(ikind text, ischedule bigint, iamount numeric)
 RETURNS numeric
 LANGUAGE sql
 STABLE
AS $function$
    SELECT coalesce((SELECT B.fee FROM (
                         SELECT schedule_id, min_amount, max_amount, fee, id FROM quendrix.pl_buyer_fee_schedule_details
                         WHERE ikind = 'BUYER'
                         UNION ALL
                         SELECT schedule_id, min_amount, max_amount, fee, id FROM quendrix.pl_vendor_fee_schedule_details
                         WHERE ikind = 'VENDOR') B
                     WHERE B.schedule_id = ischedule AND B.min_amount <= iamount
                       AND (B.max_amount IS NULL OR B.max_amount >= iamount)
                     ORDER BY B.min_amount DESC, B.id
                     LIMIT 1), 0)
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_fee_schedule_fee(ikind text, ischedule bigint, iamount numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_fee_schedule_fee(ikind text, ischedule bigint, iamount numeric) TO zelto_auth;
