-- after: 0001_base
-- The comment rules, with the move of a company's comments by usp_pl_combine_buyers.
CREATE OR REPLACE FUNCTION quendrix.comment_author_rules()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    me quendrix.app_session_identity := quendrix.session_identity();
    old_row jsonb;
    new_row jsonb;
BEGIN
    IF me.user_id IS NULL THEN
        IF current_user::text IN ('zelto_user', 'zelto_admin', 'zelto_session_user', 'zelto_session_admin') THEN
            RAISE EXCEPTION 'This session has no registered user' USING ERRCODE = 'insufficient_privilege';
        END IF;
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;

    IF TG_OP = 'INSERT' THEN
        NEW.user_id := me.user_id;
        -- Comments the program writes on a print are signed "system"; any other name is the
        -- session's own.
        IF lower(coalesce(NEW.username, '')) <> 'system' THEN
            NEW.username := left(me.user_name, 50);
        END IF;
        NEW.added_date := sysdate();
        RETURN NEW;
    END IF;

    IF TG_OP = 'DELETE' THEN
        IF me.is_admin THEN
            RETURN OLD;
        END IF;
        IF OLD.user_id IS DISTINCT FROM me.user_id THEN
            RAISE EXCEPTION 'You Can Not Delete Anyone Else''s Comments...' USING ERRCODE = 'insufficient_privilege';
        END IF;
        IF trunc(OLD.added_date) < trunc(sysdate()) THEN
            RAISE EXCEPTION 'You Can Not Delete Old Comments...' USING ERRCODE = 'insufficient_privilege';
        END IF;
        RETURN OLD;
    END IF;

    -- Combining two buyer companies moves the old company's comments to the new one; only the
    -- schema's own functions (not a session role) move a comment, and nothing else of it.
    IF TG_TABLE_NAME = 'pl_company_comment'
       AND current_user::text NOT IN ('zelto_user', 'zelto_admin', 'zelto_session_user', 'zelto_session_admin')
       AND (to_jsonb(NEW) - 'company_id') = (to_jsonb(OLD) - 'company_id') THEN
        RETURN NEW;
    END IF;

    -- Marking a comment private or public is open to everyone who sees it.
    old_row := to_jsonb(OLD) - 'private';
    new_row := to_jsonb(NEW) - 'private';
    IF new_row = old_row THEN
        RETURN NEW;
    END IF;
    IF OLD.user_id IS DISTINCT FROM me.user_id THEN
        RAISE EXCEPTION 'You Can Not Change Anyone Else''s Comments...' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF new_row - 'cmts' <> old_row - 'cmts' THEN
        RAISE EXCEPTION 'The author, time and owner of a comment do not change' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF trunc(OLD.added_date) < trunc(sysdate()) THEN
        RAISE EXCEPTION 'You Can Not Change Old Comments...' USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.comment_author_rules() FROM PUBLIC;
