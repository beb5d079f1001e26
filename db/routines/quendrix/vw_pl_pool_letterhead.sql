-- after: 0003_pools_domains_yards
CREATE OR REPLACE VIEW vw_pl_pool_letterhead WITH (security_invoker = true) AS
SELECT p.id AS pool_id,
       p.code,
       p.name,
       CASE WHEN nullif(trim(p.address), '') IS NULL THEN y.address1 ELSE p.address END AS address,
       CASE WHEN nullif(trim(p.address), '') IS NULL THEN y.city ELSE p.city END AS city,
       CASE WHEN nullif(trim(p.address), '') IS NULL THEN y.state ELSE p.state END AS state,
       CASE WHEN nullif(trim(p.address), '') IS NULL THEN y.zip ELSE p.zip END AS zip,
       coalesce(nullif(trim(p.phone), ''), y.phone) AS phone,
       coalesce(nullif(trim(p.fax), ''), y.fax) AS fax,
       coalesce(nullif(trim(p.email), ''), y.email) AS email,
       p.web_site
FROM pl_pool p
LEFT JOIN LATERAL (
    SELECT l.address1, l.city, l.state, l.zip, l.phone, l.fax, l.email
    FROM pl_location l
    WHERE l.pool_id = p.id
    ORDER BY nvl(l.default_location, 0) DESC, l.id
    LIMIT 1
) y ON true
WHERE p.id = (SELECT session_pool_id()) OR (SELECT session_pool_id()) IS NULL;
ALTER VIEW quendrix.vw_pl_pool_letterhead SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_pool_letterhead FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_pool_letterhead TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_pool_letterhead TO zelto_user;
