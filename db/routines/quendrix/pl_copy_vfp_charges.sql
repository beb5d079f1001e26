-- after: 0002_users_and_roles
-- Appends the charges of one plan (with their calculation rows) to each of the target plans,
-- set by set: the new charge ids are drawn first, so each copy's rows find their charge.
CREATE OR REPLACE FUNCTION quendrix.pl_copy_vfp_charges(isource bigint, itargets bigint[])
 RETURNS void
 LANGUAGE plpgsql
AS $function$
DECLARE
    m_plan bigint[];
    m_source bigint[];
    m_new bigint[];
BEGIN
    SELECT array_agg(t.plan), array_agg(C.id), array_agg(quendrix.draw_key('seq_pl_vfp_charge')::integer)
    INTO m_plan, m_source, m_new
    FROM unnest(itargets) AS t (plan) CROSS JOIN pl_vfp_charge C
    WHERE C.vfp_id = isource;
    IF m_plan IS NULL THEN
        RETURN;
    END IF;
    INSERT INTO pl_vfp_charge (id, vfp_id, fp_charge_id, formula_type, event_trigger, chargename, chargeamt, charge_comment,
                               not_allowed_flag, blocked_flag, estimated_charge, show_zero, event_code, buyback_program,
                               simple_use_tow_amount, simple_amt, simple_mindollar, simple_maxdollar, simple_dollarpct,
                               simple_date1name, simple_date2name, towout_plan_id, simple_exemptifprepaid,
                               simple_storage_step, ar_charge, performance_flag)
    SELECT m.new_id, m.plan, ch.fp_charge_id, ch.formula_type, ch.event_trigger, ch.chargename, ch.chargeamt, ch.charge_comment,
           ch.not_allowed_flag, ch.blocked_flag, ch.estimated_charge, ch.show_zero, ch.event_code, ch.buyback_program,
           ch.simple_use_tow_amount, ch.simple_amt, ch.simple_mindollar, ch.simple_maxdollar, ch.simple_dollarpct,
           ch.simple_date1name, ch.simple_date2name, ch.towout_plan_id, ch.simple_exemptifprepaid,
           ch.simple_storage_step, ch.ar_charge, ch.performance_flag
    FROM unnest(m_plan, m_source, m_new) AS m (plan, source, new_id)
    JOIN pl_vfp_charge ch ON ch.id = m.source;
    INSERT INTO pl_vfp_charge_calc (vfp_charge_id, fee, feetype, maxbid, startingbid, saleline_id, yard_id, statecode,
                                    titlecode, nicb_type, free_days, additional_feeperday)
    SELECT m.new_id, K.fee, K.feetype, K.maxbid, K.startingbid, K.saleline_id, K.yard_id, K.statecode, K.titlecode, K.nicb_type,
           K.free_days, K.additional_feeperday
    FROM unnest(m_source, m_new) AS m (source, new_id)
    JOIN pl_vfp_charge_calc K ON K.vfp_charge_id = m.source
    ORDER BY m.new_id, K.id;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_copy_vfp_charges(isource bigint, itargets bigint[]) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_copy_vfp_charges(isource bigint, itargets bigint[]) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_copy_vfp_charges(isource bigint, itargets bigint[]) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_copy_vfp_charges(isource bigint, itargets bigint[]) TO zelto_user;
